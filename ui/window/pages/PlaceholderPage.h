#pragma once

#include <QString>

class QWidget;

// A page that says plainly that its feature is not in this build yet, with the page's title.
QWidget *makePlaceholderPage(const QString &title, QWidget *parent);
