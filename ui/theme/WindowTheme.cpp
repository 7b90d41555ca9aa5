/*
 * Sets the application's propagation attribute before the window's palette and sheet, so that both
 * are applied with it in force.
 */
#include "ui/theme/WindowTheme.h"

#include "ui/theme/Palette.h"
#include "ui/theme/SeeThroughComboLists.h"

#include <QCoreApplication>
#include <QWidget>

void applyWindowTheme(QWidget *window, const QString &styleSheet)
{
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    window->setPalette(darkPalette());
    window->setStyleSheet(styleSheet);
    SeeThroughComboLists::installOnce();
}
