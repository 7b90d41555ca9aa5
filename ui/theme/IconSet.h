#pragma once

#include <QString>
#include <QStringList>

// The launcher's line icons: 43 named drawings on a 24 x 24 grid, each the SVG body (the children
// of the svg element) that the icon cache wraps into a file. Names are case-sensitive.

// The body of the named icon, or an empty text for an unknown name.
QString iconBody(const QString &name);

// Every icon name, in no particular order.
QStringList iconNames();
