#pragma once

#include <QString>

// The tab the instance options dialog opens on, from the HALVORAN_OPTIONS_TAB value: a base-10
// index from 0 to below tabCount; anything else (empty, out of range, not a number) is the first
// tab. Any thread.
int optionsStartTab(const QString &value, int tabCount);
