#pragma once

#include <future>

// Loads the system's font database on a worker thread while the window is being built. The
// first text the window measures would otherwise read the whole font configuration on the GUI
// thread; Qt guards the database with a lock, so the GUI thread simply waits for whatever is
// left of the load. Needs the QGuiApplication; waits for the worker when destroyed, so it must
// be destroyed before the application object.
class FontDatabaseWarmUp
{
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp &) = delete;
    FontDatabaseWarmUp &operator=(const FontDatabaseWarmUp &) = delete;

private:
    std::future<void> m_loaded;
};
