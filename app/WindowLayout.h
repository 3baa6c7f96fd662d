// Windows are laid out from tables of their controls: name, kind, container,
// place in twips, Tag, design caption and tool tip, font, colours and flags.
// One builder turns such a table into widgets and keeps, for every control,
// what the translation rule and the handlers look up by name.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <QString>

#include "platform/twips.h"

class QWidget;
class QButtonGroup;

namespace quillex {

enum class ControlKind {
    PictureBox, // a container with a background: screens, pages, panels
    Label,
    Image, // a picture, stretched to its place
    TextBox,
    MultiLineText,
    CheckBox,
    OptionButton,  // one item of an option set; the set is the control's name
    Frame,         // a captioned frame; disabling it disables what it holds
    DropDownCombo, // a list with an edit field
    DropDownList,  // a fixed list without typing
    ListView,
    ListBox,
    PictureButton,
    Button, // the owner-drawn button control
    Slider,
    Line,
    ProgressBar,
};

// Control flags, combined with |.
enum : uint32_t {
    kHidden = 1u << 0,
    kDisabled = 1u << 1,
    kTransparent = 1u << 2,
    kWordWrap = 1u << 3,
    kAlignRight = 1u << 4,
    kAlignCenter = 1u << 5,
    kReadOnly = 1u << 6,
    kBold = 1u << 7,
    kItalic = 1u << 8,
    kAutoSize = 1u << 9, // sized to its text: the place's width and height are ignored
    kBorder = 1u << 10,
};

// A colour as the window designer writes it: &H00BBGGRR.
inline constexpr uint32_t kNoColor = 0xFFFFFFFFu;

struct ControlRow {
    const char* name;
    int index; // item of an indexed set, -1 for a single control
    ControlKind kind;
    const char* container;        // "" for the window itself
    int left, top, width, height; // twips within the container
    const char* tag;              // the UI text entry, "" for none
    const char* caption;
    const char* toolTip;
    const char* fontFace; // "" for the window's font
    double fontPoints;    // 0 for the window's font size
    uint32_t foreColor;
    uint32_t backColor;
    uint32_t flags;
    const char* picture; // for pictures and picture buttons: a file name of the Resource folder
    int option = -1;     // the value the control shows and edits, as the window numbers them; -1 for none
};

struct WindowLook {
    const char* fontFace;
    double fontPoints;
    uint32_t backColor;
    int width, height; // of the surface, twips
};

// One built control of a window; its widget carries the Tag as the property "Tag".
struct Control {
    const ControlRow* row;
    QWidget* widget;
};

QString controlKey(const QString& name, int index);

class ControlLookupError : public std::logic_error {
public:
    ControlLookupError(const QString& name, int index, const char* problem);
};

// Texts mark their line breaks with a carriage return; labels show them as breaks.
void showLineBreaks(QWidget& window);

class WindowControls {
public:
    // Builds every control of `rows` on `surface` in table order (containers first).
    // Pictures of image controls come from `programFolder`/Resource; one that is
    // missing leaves its control empty.
    void build(QWidget* surface, const WindowLook& window, const std::vector<ControlRow>& rows,
               const std::string& programFolder);

    // The control of that name, or of that kind: a name the table lacks or
    // a control of another kind is a fault of the code, reported in every
    // build by a ControlLookupError.
    QWidget* widget(const QString& name, int index = -1) const;
    template <class W>
    W* get(const QString& name, int index = -1) const {
        W* typed = dynamic_cast<W*>(widget(name, index));
        if (!typed) throw ControlLookupError(name, index, "is of another kind");
        return typed;
    }
    // Nothing when the table has no such control.
    Control* find(const QString& name, int index = -1);
    std::vector<Control>& all() { return controls_; }
    QButtonGroup* optionSet(const QString& name) const;

private:
    std::vector<Control> controls_;
    std::map<QString, size_t> byKey_;
    std::map<QString, QButtonGroup*> optionSets_;
};

} // namespace quillex
