/*
 * Blends single colours, turns them into style-sheet text and builds the dark palette from a
 * table. The functions keep no state, so each call works from its arguments or the table alone.
 * The table repeats some of the header's constants as plain numbers, such as 0x7666e8 for
 * accentColor and 0x111214 for windowColor, so changing one of those means changing both places.
 */
#include "ui/theme/Palette.h"

#include <QtGlobal>

QColor mixColor(const QColor &a, const QColor &b, double t)
{
    t = qBound(0.0, t, 1.0);
    // Channels are fractions from 0 to 1, so nothing is rounded to 8 bits first: 0.2 to 0.6 at t =
    // 0.5 gives 0.4.
    const auto mix = [t](float from, float to) { return float(from + (to - from) * t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
}

QColor withAlpha(const QColor &c, int alpha)
{
    // The old alpha is replaced, not multiplied: a colour at 175 asked for 36 ends at 36.
    QColor copy = c;
    copy.setAlpha(qBound(0, alpha, 255));
    return copy;
}

QString styleSheetColour(const QColor &c)
{
    // name() leaves out the alpha, so it serves opaque colours only; scrimColor becomes "rgba(8,
    // 8, 10, 175)".
    if (c.alpha() == 255)
        return c.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

QPalette darkPalette()
{
    struct RoleColors {
        QPalette::ColorRole role;
        QRgb enabled;
        QRgb disabled;
    };
    static constexpr RoleColors roles[] = {
        {QPalette::Window, 0x111214, 0x111214},
        {QPalette::WindowText, 0xececf1, 0x6f707a},
        {QPalette::Base, 0x15161a, 0x15161a},
        {QPalette::AlternateBase, 0x17181c, 0x17181c},
        {QPalette::ToolTipBase, 0x1f2026, 0x1f2026},
        {QPalette::ToolTipText, 0xececf1, 0xececf1},
        {QPalette::PlaceholderText, 0x6f707a, 0x6f707a},
        {QPalette::Text, 0xececf1, 0x6f707a},
        {QPalette::Button, 0x1f2026, 0x1f2026},
        {QPalette::ButtonText, 0xececf1, 0x6f707a},
        {QPalette::BrightText, 0xffffff, 0xffffff},
        {QPalette::Light, 0x34353c, 0x34353c},
        {QPalette::Midlight, 0x2a2b31, 0x2a2b31},
        {QPalette::Mid, 0x2a2b31, 0x2a2b31},
        {QPalette::Dark, 0x0c0c0f, 0x0c0c0f},
        {QPalette::Shadow, 0x000000, 0x000000},
        {QPalette::Highlight, 0x7666e8, 0x34353c},
        {QPalette::HighlightedText, 0xffffff, 0xffffff},
        {QPalette::Link, 0x9d92f2, 0x9d92f2},
        {QPalette::LinkVisited, 0x9d92f2, 0x9d92f2},
    };
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const RoleColors &entry : roles) {
            // Active and Inactive share the enabled colour. The table's numbers carry no alpha
            // byte, which is fine because fromRgb ignores it and gives an opaque colour.
            const QRgb rgb = group == QPalette::Disabled ? entry.disabled : entry.enabled;
            palette.setBrush(group, entry.role, QBrush(QColor::fromRgb(rgb)));
        }
    }
    return palette;
}
