// A paint device over an image that hands the rasterizer only what lies near
// the image. Qt's antialiasing rasterizer renders a picture in bands of a few
// dozen rows and walks, in every band, every row that each line of a shape
// spans, inside the picture or not: a triangle of a metafile that reaches
// millions of pixels past its canvas takes seconds, however little of it
// shows. Every drawing call that stays within a canvas's size of the image is
// passed on unchanged; one that reaches further is first cut to the image
// (with room for its pen), which leaves what shows as it was.
#pragma once

#include <QPaintDevice>

#include <memory>

class QImage;

namespace platform {

class BoundedCanvas final : public QPaintDevice {
public:
    // Paints onto `image`, which must outlive the canvas and every painter on it.
    explicit BoundedCanvas(QImage& image);
    ~BoundedCanvas() override;
    BoundedCanvas(const BoundedCanvas&) = delete;
    BoundedCanvas& operator=(const BoundedCanvas&) = delete;

    QImage& image() const { return image_; }
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QImage& image_;
    std::unique_ptr<QPaintEngine> engine_;
};

} // namespace platform
