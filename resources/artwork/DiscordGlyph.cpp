#include "DiscordGlyph.h"

QByteArray discordGlyphSvg()
{
    // A pad shape with two round grips below, and two eyes cut out by the even-odd rule.
    return QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
        "width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<path fill-rule=\"evenodd\" d=\""
        "M7 4.5 C9.6 3.6 14.4 3.6 17 4.5 C19.6 5.4 21.4 8.6 22 13.5 C22.4 16.6 21.8 18.9 20.2 19.5 "
        "C18.6 20.1 17.2 18.9 16.2 17.3 C13.6 18 10.4 18 7.8 17.3 C6.8 18.9 5.4 20.1 3.8 19.5 "
        "C2.2 18.9 1.6 16.6 2 13.5 C2.6 8.6 4.4 5.4 7 4.5 Z "
        "M8.9 9.4 C7.8 9.4 7 10.4 7 11.6 C7 12.8 7.8 13.8 8.9 13.8 C10 13.8 10.8 12.8 10.8 11.6 "
        "C10.8 10.4 10 9.4 8.9 9.4 Z "
        "M15.1 9.4 C14 9.4 13.2 10.4 13.2 11.6 C13.2 12.8 14 13.8 15.1 13.8 C16.2 13.8 17 12.8 17 11.6 "
        "C17 10.4 16.2 9.4 15.1 9.4 Z\"/>"
        "</svg>\n");
}
