#pragma once

#include <QImage>

// Pictures of the web-account pages, each drawn on a transparent square.

// The account sheet's badge: a rounded accent tile with the moon and a plus, 176 x 176.
QImage plusBadge();

// The web account's round avatar: the moon on a night disc, 128 x 128.
QImage walletAvatar();

// The wallet's coin: a gold disc with a raised rim and a crescent, 128 x 128.
QImage walletCoin();
