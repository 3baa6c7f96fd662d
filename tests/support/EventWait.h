// Letting a test program's window events run until something has happened:
// timers fire, deferred deletions happen.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

namespace fixtures {

// Runs pending events, deferred deletions included, until `done` holds or
// `limitMilliseconds` have passed; returns `done()` at the end.
template <class Done>
bool RunEventsUntil(Done done, int limitMilliseconds = 10000) {
    QDeadlineTimer deadline(limitMilliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return done();
}

} // namespace fixtures
