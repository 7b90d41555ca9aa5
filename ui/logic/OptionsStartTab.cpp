/*
 * Turns text into a tab index; "3" with three tabs gives 0.
 */
#include "ui/logic/OptionsStartTab.h"

int optionsStartTab(const QString &value, int tabCount)
{
    bool ok = false;
    const int index = value.toInt(&ok, 10);
    return ok && index >= 0 && index < tabCount ? index : 0;
}
