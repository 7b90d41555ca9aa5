#pragma once

#include <QString>

class HomeWindow;

// Pictures of the web-account surfaces for visual review: the home side column with its account
// card signed out and signed in (each as the whole window and as the full, unclipped column),
// and the account sheet in sign-in mode, after its Google button was pressed, and in sign-up
// mode. Checks nothing. Run in the screenshot mode, where the sheet starts no real sign-in.
//
// Leaves the card signed out and the sheet hidden; the wallet is not touched. 0 when every
// picture was written, else 1. GUI thread.
int runAccountTour(HomeWindow &window, const QString &outDir);
