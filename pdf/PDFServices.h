// What the PDF writer needs of the platform, injectable so that the writer
// runs headless in tests and the application can plug in its own windows.
#pragma once

#include <ctime>
#include <functional>
#include <string>

enum class PDFMessageIcon { None, Critical };

struct PDFServices {
    // A modal message box with an OK button.
    std::function<void(const std::string& text, const std::string& title, PDFMessageIcon icon)> ShowMessage;
    // Opens a finished document with the system's handler.
    std::function<void(const std::string& path)> OpenDocument;
    // Looks up a top-level window by its exact title and posts it a close
    // request without waiting; false when there is no such window.
    std::function<bool(const std::string& title)> CloseWindowTitled;
    std::function<void(int milliseconds)> Sleep;
    // The application's "Add Bookmark" option, read when the document ends.
    std::function<bool()> AddBookmarkOption;
    // Local date and time for the creation date.
    std::function<std::tm()> LocalTime;
};

// Shows nothing, opens nothing, finds no window, sleeps for real, writes the
// bookmark tree, and reads the system clock.
PDFServices DefaultPDFServices();
