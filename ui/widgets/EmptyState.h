#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The block a page shows where a list has nothing to show: an icon badge, a title and a wrapped
// line of text, centred, and, when buttonOut is given, a primary button whose pointer goes there
// for the caller to connect (buttonText is not used without it). Owned by parent. GUI thread.
QWidget *makeEmptyState(const QString &iconName, const QString &title, const QString &text,
                        QWidget *parent, QPushButton **buttonOut = nullptr,
                        const QString &buttonText = QString());
