/*
 * Runs the font family query on its own thread; the destructor waits for it.
 */
#include "app/FontDatabaseWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

FontDatabaseWarmUp::FontDatabaseWarmUp()
    : m_loaded(std::async(std::launch::async, [] { QFontDatabase::families(); }))
{
}

FontDatabaseWarmUp::~FontDatabaseWarmUp()
{
    m_loaded.wait();
}
