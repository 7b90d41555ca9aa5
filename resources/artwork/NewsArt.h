#pragma once

#include <QImage>

// The home page's news picture: a night desktop with the launcher's window on it, 640 x 360.
QImage newsPicture();
