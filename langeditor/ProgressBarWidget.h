// The window of the progress bar: shows the bar's buffer and repaints at once
// when its value changes, so a long save shows each step.
#pragma once

#include "langeditor/XPProgressBar.h"

#include <QWidget>

namespace tolvane {

class ProgressBarWidget : public QWidget {
public:
    explicit ProgressBarWidget(QWidget* parent = nullptr);
    XPProgressBar& Bar() { return bar_; }
    void SetValue(int32_t value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    XPProgressBar bar_;
};

} // namespace tolvane
