#pragma once

class NightSky;
class QWidget;

// Keeps texts standing on the sky to the left of its moon: whenever the sky is resized, the
// widget holding them (a child of the sky at its layout's left margin) may grow only up to a
// little before the moon's disc. Its minimum width is left alone. GUI thread only.
void keepLeftOfMoon(NightSky *sky, QWidget *texts);
