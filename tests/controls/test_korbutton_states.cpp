// The button's draw state, flags and events for every transition it knows,
// driven by Qt events sent to it.
#include "tests/controls/ButtonFixture.h"

#include "controls/ColorMath.h"

#include <functional>
#include <stdexcept>

using namespace buttontest;
using controls::korbutton;

namespace {

using Events = std::vector<std::string>;

// One row of the state table. `before` may be null; only what `act` raises is compared, along with
// the draw state it leaves.
struct Transition {
    const char* name;
    std::function<void(ButtonFixture&)> before; // brings the button to where the case starts
    std::function<void(ButtonFixture&)> act;
    int32_t drawState;
    Events events;
};

// The using-declarations make the fixture's protected drivers public, so the table's free lambdas
// can call them after a downcast.
class ButtonStates : public ButtonFixture {
public:
    // Exposes the fixture's drivers to the table's lambdas.
    using ButtonFixture::button;
    using ButtonFixture::Enter;
    using ButtonFixture::KeyDown;
    using ButtonFixture::KeyUp;
    using ButtonFixture::Leave;
    using ButtonFixture::Move;
    using ButtonFixture::PointerIn;
    using ButtonFixture::Press;
    using ButtonFixture::Release;
    // Each row starts from a newly created button, and the events from `before` are dropped, so
    // rows never affect one another.
    void Run(const Transition& t) {
        Create();
        if (t.before) {
            t.before(*this);
        }
        events.clear();
        t.act(*this);
        EXPECT_EQ(button->DrawStateValue(), t.drawState) << t.name;
        EXPECT_EQ(events, t.events) << t.name;
    }
};

TEST_F(ButtonStates, FollowTheTransitionTable) {
    // Run passes *this, a ButtonStates, so both downcasts are valid.
    const auto in = [](ButtonFixture& f) { static_cast<ButtonStates&>(f).PointerIn(); };
    const auto S = [](ButtonFixture& f) -> ButtonStates& { return static_cast<ButtonStates&>(f); };
    // Rules pinned by the rows: Click needs a left release strictly inside, away from x 0, y 0, x
    // 75 and y 23. The state stays 2 after a release. Right presses leave the state alone, and a
    // middle press raises only its MouseUp. Return clicks on key-down, before KeyDown. KeyUp is
    // raised for Space only, and plain Alt+Space is ignored, while Shift+Alt+Space counts as
    // Space.
    const std::vector<Transition> table = {
        {"the pointer enters: the surface's move comes first", nullptr, in, 1, {"MouseMove", "MouseEnter"}},
        {"later moves raise only MouseMove", in, [&](ButtonFixture& f) { S(f).Move(12, 12); }, 1, {"MouseMove"}},
        {"the pointer leaves", in, [&](ButtonFixture& f) { S(f).Leave(); }, 0, {"MouseLeave"}},
        // The interception then sees the same move and takes the pointer as entering again.
        {"a move reported over another window",
         in,
         [&](ButtonFixture& f) { S(f).Move(500, 10); },
         1,
         {"MouseLeave", "MouseMove", "MouseEnter"}},
        {"left press with the pointer inside", in, [&](ButtonFixture& f) { S(f).Press(); }, 2, {"MouseDown 1"}},
        {"left press without the pointer inside", nullptr, [&](ButtonFixture& f) { S(f).Press(); }, 0, {"MouseDown 1"}},
        {"left release strictly inside: Click before MouseUp, the state stays down",
         [&](ButtonFixture& f) { in(f), S(f).Press(); },
         [&](ButtonFixture& f) { S(f).Release(); },
         2,
         {"Click", "MouseUp 1"}},
        {"left release on the left column",
         [&](ButtonFixture& f) { in(f), S(f).Press(); },
         [&](ButtonFixture& f) { S(f).Release(Qt::LeftButton, 0, 5); },
         2,
         {"MouseUp 1"}},
        {"left release on the top row",
         [&](ButtonFixture& f) { in(f), S(f).Press(); },
         [&](ButtonFixture& f) { S(f).Release(Qt::LeftButton, 5, 0); },
         2,
         {"MouseUp 1"}},
        {"left release at the width",
         [&](ButtonFixture& f) { in(f), S(f).Press(); },
         [&](ButtonFixture& f) { S(f).Release(Qt::LeftButton, 75, 5); },
         2,
         {"MouseUp 1"}},
        {"left release at the height",
         [&](ButtonFixture& f) { in(f), S(f).Press(); },
         [&](ButtonFixture& f) { S(f).Release(Qt::LeftButton, 5, 23); },
         2,
         {"MouseUp 1"}},
        {"a move with the left button down",
         [&](ButtonFixture& f) { in(f), S(f).Press(); },
         [&](ButtonFixture& f) { S(f).Move(11, 11, Qt::LeftButton); },
         2,
         {"MouseMove"}},
        {"right press changes nothing",
         in,
         [&](ButtonFixture& f) { S(f).Press(Qt::RightButton), S(f).Release(Qt::RightButton); },
         1,
         {"MouseDown 2", "MouseUp 2"}},
        {"middle press raises nothing but its release",
         in,
         [&](ButtonFixture& f) { S(f).Press(Qt::MiddleButton), S(f).Release(Qt::MiddleButton); },
         1,
         {"MouseUp 4"}},
        {"Enter clicks on key-down",
         nullptr,
         [&](ButtonFixture& f) { S(f).KeyDown(Qt::Key_Return); },
         0,
         {"Click", "KeyDown 13"}},
        {"Space down draws the button down",
         nullptr,
         [&](ButtonFixture& f) { S(f).KeyDown(Qt::Key_Space); },
         2,
         {"KeyDown 32"}},
        {"Space up with the pointer away",
         [&](ButtonFixture& f) { S(f).KeyDown(Qt::Key_Space); },
         [&](ButtonFixture& f) { S(f).KeyUp(Qt::Key_Space); },
         0,
         {"Click", "KeyUp 32"}},
        {"Space up with the pointer inside",
         [&](ButtonFixture& f) { in(f), S(f).KeyDown(Qt::Key_Space); },
         [&](ButtonFixture& f) { S(f).KeyUp(Qt::Key_Space); },
         1,
         {"Click", "KeyUp 32"}},
        {"Space up with the left button down: no Click",
         [&](ButtonFixture& f) { in(f), S(f).Press(), S(f).KeyDown(Qt::Key_Space); },
         [&](ButtonFixture& f) { S(f).KeyUp(Qt::Key_Space); },
         2,
         {"KeyUp 32"}},
        {"Space held while the pointer leaves: no MouseLeave, still down",
         [&](ButtonFixture& f) { in(f), S(f).KeyDown(Qt::Key_Space); },
         [&](ButtonFixture& f) { S(f).Leave(); },
         2,
         {}},
        {"Alt+Space does nothing",
         nullptr,
         [&](ButtonFixture& f) { S(f).KeyDown(Qt::Key_Space, Qt::AltModifier); },
         0,
         {}},
        {"Shift+Alt+Space is Space",
         nullptr,
         [&](ButtonFixture& f) { S(f).KeyDown(Qt::Key_Space, Qt::AltModifier | Qt::ShiftModifier); },
         2,
         {"KeyDown 32"}},
        {"a stray Space release changes nothing", nullptr, [&](ButtonFixture& f) { S(f).KeyUp(Qt::Key_Space); }, 0, {}},
        {"a stray Alt+Space release changes nothing",
         in,
         [&](ButtonFixture& f) {
             // The Alt+Space press and release raise nothing and leave the hot state 1 unchanged.
             S(f).KeyDown(Qt::Key_Space, Qt::AltModifier);
             S(f).KeyUp(Qt::Key_Space, Qt::AltModifier);
         },
         1,
         {}},
        {"auto-repeated Space: no click until the real release",
         [&](ButtonFixture& f) { S(f).KeyDown(Qt::Key_Space); },
         [&](ButtonFixture& f) {
             // The auto-repeated release is ignored, so it raises no Click or KeyUp. The repeated
             // press raises KeyDown 32 again, and the state stays 2.
             S(f).KeyUp(Qt::Key_Space, Qt::NoModifier, true);
             S(f).KeyDown(Qt::Key_Space, Qt::NoModifier, true);
         },
         2,
         {"KeyDown 32"}},
        {"KeyUp is raised for Space only",
         nullptr,
         [&](ButtonFixture& f) { S(f).KeyDown(Qt::Key_A), S(f).KeyUp(Qt::Key_A); },
         0,
         {"KeyDown 65"}},
    };
    for (const Transition& t : table) {
        Run(t);
    }
}

TEST_F(ButtonStates, LeavingADisabledButtonKeepsItsStateButStillRaisesMouseLeave) {
    // Disabled while hot: leaving clears PointerInside and raises MouseLeave, but the draw state
    // stays 1.
    PointerIn();
    button->SetEnabled(false);
    events.clear();
    Leave();
    EXPECT_EQ(button->DrawStateValue(), 1);
    EXPECT_FALSE(button->PointerInside());
    EXPECT_EQ(events, Events{"MouseLeave"});
}

TEST_F(ButtonStates, ALeaveRequestWithThePointerAlreadyOutsideIsAnsweredAtOnce) {
    // A move message that reaches the button while the pointer is elsewhere.
    button->hwnd().SendMessage(controls::WM_MOUSEMOVE, 0, 0);
    // The move makes the button take the pointer as entering, and MouseEnter is raised at once.
    EXPECT_EQ(events, Events{"MouseEnter"});
    EXPECT_TRUE(button->PointerInside());
    // The leave request is answered from the event queue, since the pointer is already outside:
    // MouseLeave follows, and the state returns to 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (Events{"MouseEnter", "MouseLeave"}));
    EXPECT_FALSE(button->PointerInside());
    EXPECT_EQ(button->DrawStateValue(), 0);
}

TEST_F(ButtonStates, AHostThatTurnsTheLeftButtonIntoTheRightGetsASecondMouseDown) {
    // The slot changes the button number through its reference; the expected list shows the button
    // then raising MouseDown again with the changed value.
    QObject::connect(button.get(), &korbutton::MouseDown, [](int16_t& Button, int16_t&, float&, float&) {
        if (Button == 1) {
            Button = 2;
        }
    });
    Press();
    EXPECT_EQ(events, (Events{"MouseDown 1", "MouseDown 2"}));
}

TEST_F(ButtonStates, EachLeaveRequestGivesOneNotice) {
    // A leave request gives one MouseLeave. Enter without a move arms no new request and raises
    // nothing itself, so the second Leave stays silent.
    PointerIn();
    Leave();
    events.clear();
    Enter();
    Leave(); // no move re-armed the request
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonStates, ADisabledButtonIgnoresPressesAndAccessKeys) {
    button->SetEnabled(false);
    // The handlers are called directly, bypassing Qt's own withholding of input from disabled
    // widgets, so the button's own enabled check is what keeps `events` empty.
    button->Surface_MouseDown(1, 0, 5, 5);
    button->AccessKeyPress('s');
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(button->LeftButtonDown());
}

TEST_F(ButtonStates, SpaceTakesTheCaptureAndItsReleaseGivesItBack) {
    // Space down takes the mouse capture; its release gives it back and clears SpaceDown.
    KeyDown(Qt::Key_Space);
    EXPECT_TRUE(HoldsCapture());
    KeyUp(Qt::Key_Space);
    EXPECT_FALSE(HoldsCapture());
    EXPECT_FALSE(button->SpaceDown());
}

TEST_F(ButtonStates, AStraySpaceReleaseNeverTakesTheCapture) {
    // Alt+Space, or Space pressed on another control before the focus came here.
    KeyDown(Qt::Key_Space, Qt::AltModifier);
    KeyUp(Qt::Key_Space, Qt::AltModifier);
    KeyUp(Qt::Key_Space);
    EXPECT_FALSE(HoldsCapture());
    EXPECT_TRUE(events.empty());
    // Later mouse input still reaches the button as usual.
    PointerIn();
    Press();
    Release();
    // MouseMove and MouseEnter from PointerIn show that hover tracking still works after the stray
    // release.
    EXPECT_EQ(events, (Events{"MouseMove", "MouseEnter", "MouseDown 1", "Click", "MouseUp 1"}));
}

TEST_F(ButtonStates, DoubleClickRaisesItsEventsInOrder) {
    PointerIn();
    events.clear();
    Press();
    Release();
    // The double-click event stands for the second press, so no second Press is sent. The state
    // stays 2 after the release, as in the table.
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    Release();
    EXPECT_EQ(events, (Events{"MouseDown 1", "Click", "MouseUp 1", "MouseDown 1", "DblClick", "Click", "MouseUp 1"}));
    EXPECT_EQ(button->DrawStateValue(), 2);
    EXPECT_FALSE(HoldsCapture()) << "the double click's capture ends with its release";
}

TEST_F(ButtonStates, CheckBoxModeLatchesOnEveryClick) {
    // Each click toggles Value. A latched button is drawn down even after the pointer leaves. The
    // Space click unlatches it, and since the pointer is outside, the state falls to 0.
    button->SetCheckBoxMode(true);
    PointerIn();
    Press();
    Release();
    EXPECT_TRUE(button->Value());
    Leave();
    EXPECT_EQ(button->DrawStateValue(), 2) << "a latched button is drawn down";
    KeyDown(Qt::Key_Space);
    KeyUp(Qt::Key_Space);
    EXPECT_FALSE(button->Value());
    EXPECT_EQ(button->DrawStateValue(), 0);

    button->SetValue(true);
    button->SetCheckBoxMode(false);
    EXPECT_TRUE(button->Value()) << "switching the mode off keeps Value";
    EXPECT_EQ(button->DrawStateValue(), 0) << "but the button is no longer drawn latched";
    button->SetValue(true);
    button->SetValue(false);
    EXPECT_TRUE(button->Value()) << "outside check-box mode Value ignores lets";
    // A new button starts outside check-box mode, so its SetValue(true) is ignored.
    korbutton fresh(nullptr, &host);
    fresh.SetValue(true);
    EXPECT_FALSE(fresh.Value());
}

TEST_F(ButtonStates, AccessKeyClicksAndInCheckBoxModeEscAndEnterEndIt) {
    // Outside check-box mode, the access key 's' clicks. In check-box mode, 27 and 13 raise
    // nothing and leave Value false, while 's' latches Value and raises Click.
    button->AccessKeyPress('s');
    EXPECT_EQ(events, Events{"Click"});
    button->SetCheckBoxMode(true);
    events.clear();
    button->AccessKeyPress(27);
    button->AccessKeyPress(13);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(button->Value());
    button->AccessKeyPress('s');
    EXPECT_TRUE(button->Value());
    EXPECT_EQ(events, Events{"Click"});
}

TEST_F(ButtonStates, LostFocusClearsTheFlags) {
    PointerIn();
    Press();
    KeyDown(Qt::Key_Space);
    // The focus, left-button and Space flags are cleared, but the pointer is still inside, so the
    // state returns to hot (1) rather than 0.
    button->Surface_LostFocus();
    EXPECT_FALSE(button->HasFocusFlag());
    EXPECT_FALSE(button->LeftButtonDown());
    EXPECT_FALSE(button->SpaceDown());
    EXPECT_EQ(button->DrawStateValue(), 1);
}

TEST_F(ButtonStates, AmbientDefaultIsTakenFromTheHost) {
    // The host's value is read only when AmbientChanged is called with its name.
    host.displayAsDefault = true;
    button->AmbientChanged("DisplayAsDefault");
    EXPECT_TRUE(button->IsDefault());
}

TEST_F(ButtonStates, NoHoverTrackingOnADesignSurface) {
    host.userMode = false;
    // Created for a host whose userMode is false, this button installs no hover tracking; the
    // fixture's button, made in user mode, does.
    korbutton designed(nullptr, &host);
    designed.ReadProperties(controls::PropertyBag());
    EXPECT_FALSE(designed.HoverTrackingInstalled());
    EXPECT_TRUE(button->HoverTrackingInstalled());
}

// --- Properties ---------------------------------------------------------------

TEST_F(ButtonStates, ButtonStyleLetSetsTheLooksDefaultsButReadingDoesNot) {
    struct Case {
        int32_t style;
        int32_t back;
        int32_t fore;
        bool focusRect;
    };
    const int32_t face = controls::TranslateColor(int32_t(0x8000000F));
    // Before each style is set, BackColor and ForeColor are set to other values, so a style that
    // does not reset them shows the old value. Style 12 keeps 0x123456 but still resets ForeColor,
    // and look 5 sets a white ForeColor.
    const std::vector<Case> cases = {
        {0, face, 0, true},
        {1, face, 0, true},
        {2, 0xE7EBEC, 0, false},
        {3, 0xE3E3E3, 0, false},
        {5, 0xAA6D00, 0xFFFFFF, false},
        {6, 0xECF1F1, 0, false},
        {8, 0xFFD1AD, 0, false},
        {9, 0xE1D6D5, 0, true},
        {10, 0xFFD1AD, 0, false},
        {12, 0x123456, 0, false},
    };
    for (const Case& c : cases) {
        button->SetBackColor(0x123456);
        button->SetForeColor(0x0000FF);
        button->SetButtonStyle(c.style);
        EXPECT_EQ(button->BackColor(), c.back) << c.style;
        EXPECT_EQ(button->ForeColor(), c.fore) << c.style;
        EXPECT_EQ(button->ShowFocusRect(), c.focusRect) << c.style;
    }
    controls::PropertyBag bag;
    bag.WriteProperty("ButtonStyle", 3, 1);
    bag.WriteProperty("BackColor", 0x00FF00, 0);
    korbutton read(nullptr, &host);
    // The stored BackColor wins: reading properties does not apply the style's defaults.
    read.ReadProperties(bag);
    EXPECT_EQ(read.BackColor(), 0x00FF00);
}

TEST_F(ButtonStates, TheLanguageEditorsNumbersSelectTheSameLooksDefaults) {
    Create(controls::ButtonVariant::LanguageEditor);
    struct Case {
        int32_t style;
        int32_t back;
        bool focusRect;
    };
    // In this variant, 4 takes main program look 3's colours, 3 takes look 6's, 6 takes look 9's,
    // and 7 and 10 both take 0xFFD1AD.
    for (const Case& c : std::vector<Case>{{4, 0xE3E3E3, false},
                                           {3, 0xECF1F1, false},
                                           {6, 0xE1D6D5, true},
                                           {7, 0xFFD1AD, false},
                                           {10, 0xFFD1AD, false}}) {
        button->SetButtonStyle(c.style);
        EXPECT_EQ(button->BackColor(), c.back) << c.style;
        EXPECT_EQ(button->ShowFocusRect(), c.focusRect) << c.style;
    }
}

TEST_F(ButtonStates, PropertiesSendTheirNotices) {
    // SetCheckBoxMode sends a Value notice before its own. A bitmap picture also sets MaskColor
    // from its pixels: qRgb(0x11, 0x22, 0x33) reads back as 0x332211, with red in the low byte.
    // Clearing the picture sends no notice.
    button->SetCheckBoxMode(true);
    button->SetCaption("&Go");
    button->SetShowFocusRect(true);
    EXPECT_EQ(host.notices, (std::vector<std::string>{"Value", "CheckBoxMode", "Caption", "ShowFocusRect"}));
    host.notices.clear();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0x11, 0x22, 0x33));
    button->SetPicture(controls::ButtonPicture{controls::ButtonPicture::kBitmap, picture});
    EXPECT_EQ(button->MaskColor(), 0x332211);
    EXPECT_EQ(host.notices, (std::vector<std::string>{"Picture", "MaskColor"}));
    host.notices.clear();
    button->SetPicture(std::nullopt);
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(ButtonStates, MousePointerOutsideSixteenBitsFailsAndChangesNothing) {
    button->SetMousePointer(2);
    // 40000 is above 32767, the largest 16-bit signed value. The throw leaves MousePointer at 2
    // and the cross cursor in place. Setting an icon switches MousePointer to 99 with a bitmap
    // cursor, and clearing the icon sets it to 0.
    EXPECT_THROW(button->SetMousePointer(40000), std::overflow_error);
    EXPECT_EQ(button->MousePointer(), 2);
    EXPECT_EQ(button->cursor().shape(), Qt::CrossCursor);
    button->SetMouseIcon(QImage(2, 2, QImage::Format_ARGB32));
    EXPECT_EQ(button->MousePointer(), 99);
    EXPECT_EQ(button->cursor().shape(), Qt::BitmapCursor);
    button->SetMouseIcon(std::nullopt);
    EXPECT_EQ(button->MousePointer(), 0);
}

TEST_F(ButtonStates, TheSurfaceGrowsToTheMinimumSize) {
    // 100 twips is below the minimum, so both sides grow to 220 twips, which is 15 pixels wide.
    button->SetSizeTwips(100, 100);
    EXPECT_EQ(button->WidthTwips(), 220);
    EXPECT_EQ(button->HeightTwips(), 220);
    EXPECT_EQ(button->width(), 15);
}

TEST_F(ButtonStates, StoredPropertiesRoundTripWithTheCaptionDefaultsApart) {
    struct Case {
        QString caption;
        QString readBack;
        bool stored;
    };
    // "korbutton1" is not written to the bag and reads back as "korbutton"; "OK" is stored and
    // read unchanged. ShowFocusRect is left out, and the loaded BackColor is look 3's default.
    for (const Case& c : std::vector<Case>{{"korbutton1", "korbutton", false}, {"OK", "OK", true}}) {
        button->SetCaption(c.caption);
        button->SetButtonStyle(3);
        controls::PropertyBag bag;
        button->WriteProperties(bag);
        EXPECT_EQ(bag.Contains("Caption"), c.stored);
        EXPECT_TRUE(bag.Contains("ButtonStyle"));
        EXPECT_FALSE(bag.Contains("ShowFocusRect")) << "False is the default";
        korbutton loaded(nullptr, &host);
        loaded.ReadProperties(bag);
        EXPECT_EQ(loaded.Caption(), c.readBack);
        EXPECT_EQ(loaded.ButtonStyle(), 3);
        EXPECT_EQ(loaded.BackColor(), 0xE3E3E3);
    }
}

TEST_F(ButtonStates, AccessKeysComeFromTheFirstSingleAmpersand) {
    struct Case {
        const char* caption;
        const char* keys;
    };
    // "&&" is a literal ampersand, so "&&&X" gives x. A lone or trailing "&" gives no key, and
    // keys come out in lower case.
    for (const Case& c : std::vector<Case>{{"&Save", "s"},
                                           {"A&&B", ""},
                                           {"&&&X", "x"},
                                           {"&", ""},
                                           {"S", ""},
                                           {"Save&", ""},
                                           {"Sa&ve", "v"},
                                           {"&&&&", ""}}) {
        button->SetCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(button->AccessKeys(), QString::fromUtf8(c.keys)) << c.caption;
    }
}

} // namespace
