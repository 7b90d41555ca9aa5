#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The block a page shows where a list has nothing: an accent icon badge, a title, a wrapped
// line of text and, when buttonOut is given, a primary button (stored there for the caller to
// connect). Owned by parent. GUI thread.
QWidget *makeEmptyState(const QString &iconName, const QString &title, const QString &text,
                        QWidget *parent, QPushButton **buttonOut = nullptr,
                        const QString &buttonText = {});
