/*
 * Fills every PDFServices slot with a standalone default, so a writer built on these services
 * needs no window system and no user.
 */
#include "pdf/PDFServices.h"

#include <chrono>
#include <thread>

PDFServices DefaultPDFServices() {
    PDFServices services;
    services.ShowMessage = [](const std::string&, const std::string&, PDFMessageIcon) {};
    services.OpenDocument = [](const std::string&) {};
    services.CloseWindowTitled = [](const std::string&) { return false; };
    services.Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    services.AddBookmarkOption = [] { return true; };
    services.LocalTime = [] {
        std::time_t now = std::time(nullptr);
        // The std::tm is copied out of the static object that std::localtime returns.
        return *std::localtime(&now);
    };
    return services;
}
