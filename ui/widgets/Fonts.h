#pragma once

#include <QFont>

// The console's fixed-pitch font: the system's, preferring Consolas, Cascadia Mono and Courier
// New in that order. Its size is the system's; callers set a pixel size.
QFont monospaceFont();
