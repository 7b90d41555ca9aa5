#pragma once

class NightSky;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class SkinView;

// The fixed frame of the accounts page, built once with the window: the scrolling list on the
// left (filled by fillAccountsList) and the skin preview panel on the right. The window keeps
// the pointers, sets the texts and connects the two hero buttons. GUI thread.
struct AccountsPageFrame {
    QWidget *page = nullptr;
    QWidget *list = nullptr; // content of the scroll area; parent of every rebuilt widget
    QVBoxLayout *listLayout = nullptr;
    QLabel *heroTitle = nullptr;
    QLabel *heroSub = nullptr;
    QLabel *modelBadge = nullptr;
    SkinView *skinView = nullptr;
    QPushButton *changeSkinButton = nullptr;
    QPushButton *refreshButton = nullptr;
};

AccountsPageFrame buildAccountsPageFrame(QWidget *parent);
