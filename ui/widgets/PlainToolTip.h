#pragma once

#include <QString>

// A tooltip that shows text exactly as it stands. Qt guesses whether a tooltip is rich text, so
// a name such as "<b>x</b>" from an instance, an account or a server would otherwise render as
// markup. Text that cannot be taken for markup is returned unchanged and keeps the plain look.
QString plainToolTip(const QString &text);
