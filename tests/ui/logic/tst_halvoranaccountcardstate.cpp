/*
 * Exercises the data behind the account card without a window: a card starts from initial(), takes
 * in wallet snapshots through applySignedInSnapshot(), and its caption, coin text and avatar
 * letter are read back. The return value of applySignedInSnapshot() tells whether a balance that
 * was already known has changed. What a snapshot does depends on those applied before it, so the
 * order of calls within a test matters. The provider label and the live indicator are also checked
 * as plain functions.
 */
#include "ui/logic/HalvoranAccountCardState.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets valid, which a bare WalletSnapshot() lacks; the picture stays empty unless the caller fills
// it in.
WalletSnapshot snapshot(const QString &name, int coins, const QStringList &via = {},
                        bool plus = false)
{
    WalletSnapshot s;
    s.valid = true;
    s.name = name;
    s.coins = coins;
    s.via = via;
    s.plusActive = plus;
    return s;
}

} // namespace

class HalvoranAccountCardStateTest : public QObject
{
    Q_OBJECT

private slots:
    void providersLabel_data();
    void providersLabel();
    void startsWithoutInventedData();
    void snapshotSequence();
    void invalidSnapshotKeepsTheBalance();
    void avatarLetter_data();
    void avatarLetter();
    void liveOnlyWhenTheStreamIsLive();
};

// A wrong label, order or "plus" suffix would misname how the player signs in.
void HalvoranAccountCardStateTest::providersLabel_data()
{
    QTest::addColumn<QStringList>("via");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<QString>("expected");
    // A valid snapshot without providers still reads as Google. An invalid one leaves the caption
    // empty instead, see invalidSnapshotKeepsTheBalance().
    QTest::newRow("none") << QStringList() << false << u"Google"_s;
    QTest::newRow("none, plus") << QStringList() << true << u"Google · Halvoran+"_s;
    QTest::newRow("google") << QStringList{u"google"_s} << false << u"Google"_s;
    // The reported order is kept and the list cut after two names, so "google" drops out here.
    QTest::newRow("three, first two used")
        << QStringList{u"email"_s, u"discord"_s, u"google"_s} << false << u"email · Discord"_s;
    // The suffix is added after the cut and does not take the place of a provider: "apple" is
    // dropped, "Halvoran+" still follows.
    QTest::newRow("three with plus")
        << QStringList{u"email"_s, u"discord"_s, u"apple"_s} << true
        << u"email · Discord · Halvoran+"_s;
    QTest::newRow("unknown reads as Google") << QStringList{u"github"_s} << false << u"Google"_s;
}

void HalvoranAccountCardStateTest::providersLabel()
{
    QFETCH(QStringList, via);
    QFETCH(bool, plus);
    QFETCH(QString, expected);
    QCOMPARE(linkedProvidersLabel(via, plus), expected);
    // The same row goes through a whole card, so the caption cannot drift from the label function.
    HalvoranAccountCardState state = HalvoranAccountCardState::initial(false);
    state.applySignedInSnapshot(snapshot(u"Ava"_s, 5, via, plus));
    QCOMPARE(state.caption(), u"Linked with "_s + expected);
}

// The sample player may only appear in the screenshot tours, never as a real player's data.
void HalvoranAccountCardStateTest::startsWithoutInventedData()
{
    const HalvoranAccountCardState real = HalvoranAccountCardState::initial(false);
    QVERIFY(!real.signedIn);
    QVERIFY(real.name.isEmpty());
    // Unknown is an empty optional, not 0, because 0 is a balance a player can really have.
    QVERIFY(!real.coins.has_value());
    QVERIFY(real.coinText().isEmpty());
    // Without a name the letter falls back to "H".
    QCOMPARE(real.avatarLetter(), u"H"_s);

    const HalvoranAccountCardState mock = HalvoranAccountCardState::initial(true);
    QCOMPARE(mock.name, u"YourName"_s);
    QCOMPARE(mock.coins, std::optional<int>(1240));
    QCOMPARE(mock.avatarLetter(), u"Y"_s);
}

// One card through a run of snapshots: names, pictures and when a coin change is worth a glow.
void HalvoranAccountCardStateTest::snapshotSequence()
{
    HalvoranAccountCardState state = HalvoranAccountCardState::initial(false);

    WalletSnapshot first = snapshot(u"Ava"_s, 300);
    first.picture = u"https://cdn.example/a.png"_s;
    QVERIFY2(!state.applySignedInSnapshot(first), "the first figure is no change");
    QVERIFY(state.signedIn);
    QCOMPARE(state.name, u"Ava"_s);
    QCOMPARE(state.picture, first.picture);
    // The figure is formatted by the default locale, so the expected text is built the same way
    // rather than written out.
    QCOMPARE(state.coinText(), QLocale().toString(300));

    QVERIFY2(!state.applySignedInSnapshot(snapshot(u"Ava"_s, 300)), "same balance");
    // A valid snapshot without a picture clears the old one, whereas an empty name, as in the next
    // snapshot, leaves the old name standing.
    QVERIFY(state.picture.isEmpty());

    // The balance goes from 300 to 1250, which reports a change even though the snapshot names
    // nobody.
    QVERIFY(state.applySignedInSnapshot(snapshot(QString(), 1250)));
    QCOMPARE(state.name, u"Ava"_s);
    QCOMPARE(state.avatarLetter(), u"A"_s);
    QCOMPARE(state.coins, std::optional<int>(1250));

    // Dropping from 1250 to 0 is a change like any other, since the snapshot is valid. The letter
    // comes from the trimmed name in upper case: "  zoë " gives "Z".
    QVERIFY(state.applySignedInSnapshot(snapshot(u"  zoë "_s, 0)));
    QCOMPARE(state.avatarLetter(), u"Z"_s);
}

// "Nothing known yet" must not overwrite a balance with its zero, nor invent one, nor name a
// provider the store never reported (a restart used to say "Linked with Google").
void HalvoranAccountCardStateTest::invalidSnapshotKeepsTheBalance()
{
    HalvoranAccountCardState fresh = HalvoranAccountCardState::initial(false);
    QVERIFY(!fresh.applySignedInSnapshot(WalletSnapshot()));
    // Even an invalid snapshot marks the card as signed in; only the data it would bring is held
    // back.
    QVERIFY(fresh.signedIn);
    QVERIFY(!fresh.coins.has_value());
    QCOMPARE(fresh.caption(), QString());

    HalvoranAccountCardState known = HalvoranAccountCardState::initial(false);
    WalletSnapshot linked = snapshot(u"Ava"_s, 70, {u"discord"_s, u"email"_s});
    linked.picture = u"https://cdn.example/a.png"_s;
    known.applySignedInSnapshot(linked);
    // The empty picture and provider list of this snapshot would clear the card if they were
    // copied, so validity has to be checked before any of these fields is taken over.
    QVERIFY(!known.applySignedInSnapshot(WalletSnapshot()));
    QCOMPARE(known.coins, std::optional<int>(70));
    QCOMPARE(known.name, u"Ava"_s);
    QCOMPARE(known.picture, linked.picture);
    QCOMPARE(known.caption(), u"Linked with Discord · email"_s);
}

// A letter split from its accent or surrogate partner draws as a broken glyph.
void HalvoranAccountCardStateTest::avatarLetter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::newRow("plain") << u"ava"_s << u"A"_s;
    QTest::newRow("blanks around") << u"   bo  "_s << u"B"_s;
    QTest::newRow("only blanks") << u"   "_s << u"H"_s;
    // "e" and U+0301 are two code units but one visible letter; both are kept and the base becomes
    // "E".
    QTest::newRow("combining accent") << u"e\u0301mile"_s << u"E\u0301"_s;
    // U+1D4D0 takes two UTF-16 code units, so cutting the name after the first QChar would leave
    // half a pair.
    QTest::newRow("outside the BMP") << u"\U0001D4D0x"_s << u"\U0001D4D0"_s;
}

void HalvoranAccountCardStateTest::avatarLetter()
{
    QFETCH(QString, name);
    QFETCH(QString, letter);
    HalvoranAccountCardState state;
    state.name = name;
    QCOMPARE(state.avatarLetter(), letter);
}

void HalvoranAccountCardStateTest::liveOnlyWhenTheStreamIsLive()
{
    const LiveIndicator live = liveIndicator(HalvoranWallet::Live);
    QVERIFY(live.text.endsWith(u"</span> Live"_s));
    QVERIFY(live.toolTip.startsWith(u"Connected"_s));
    // The three other states share one text and tool tip, so even Offline reads as "Syncing…".
    for (HalvoranWallet::Conn conn :
         {HalvoranWallet::Offline, HalvoranWallet::Connecting, HalvoranWallet::Reconnecting}) {
        const LiveIndicator syncing = liveIndicator(conn);
        QCOMPARE(syncing.text, u"Syncing…"_s);
        QCOMPARE(syncing.toolTip, u"Reconnecting to the Halvoran store…"_s);
    }
}

QTEST_GUILESS_MAIN(HalvoranAccountCardStateTest)
#include "tst_halvoranaccountcardstate.moc"
