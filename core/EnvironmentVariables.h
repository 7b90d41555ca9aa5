#pragma once

// Every environment variable the launcher reads, each named once here; readers use these names,
// never the text. Only APPDATA matters in normal use: the HALVORAN_ ones switch test, mock,
// dry-run and endpoint-override behaviour. The README's Environment section says what each does.
namespace EnvironmentVariables {

// The host's own.
inline constexpr char appData[] = "APPDATA";                // the folder the data folder sits in
inline constexpr char x11Display[] = "DISPLAY";             // a display is reachable (X11)
inline constexpr char waylandDisplay[] = "WAYLAND_DISPLAY"; // a display is reachable (Wayland)
inline constexpr char qtPlatform[] = "QT_QPA_PLATFORM";     // the toolkit's platform, if chosen

// Start-up and diagnostics.
inline constexpr char logFile[] = "HALVORAN_LOG_FILE"; // every log message is appended there
inline constexpr char reconcileDryRun[] = "HALVORAN_RECONCILE_DRYRUN"; // reconcile only logs
inline constexpr char identityDryRun[] = "HALVORAN_IDENTITY_DRYRUN";   // id carry-over only logs

// Endpoints and credentials.
inline constexpr char servicesBase[] = "HALVORAN_SERVICES_BASE"; // loopback base of every service
inline constexpr char msaClientId[] = "HALVORAN_MSA_CLIENT_ID";  // Microsoft application id
inline constexpr char modsManifestUrl[] = "HALVORAN_MODS_MANIFEST_URL"; // local mod-set manifest
inline constexpr char storeApi[] = "HALVORAN_STORE_API";              // the web account's store API
inline constexpr char linkSigningKey[] = "HALVORAN_LINK_SIGNING_KEY"; // Discord-link request key
inline constexpr char windowsFeed[] = "HALVORAN_WINDOWS_FEED";        // the update feed's address

// Behaviour switches for tests and mock runs.
inline constexpr char mock[] = "HALVORAN_MOCK";                // the window's mock mode
inline constexpr char mockRamMb[] = "HALVORAN_MOCK_RAM_MB";    // physical memory to report, MiB
inline constexpr char mockOffline[] = "HALVORAN_MOCK_OFFLINE"; // mock pages: fixed lists, no Modrinth
inline constexpr char noBrowser[] = "HALVORAN_NO_BROWSER";     // web sign-in opens no browser
inline constexpr char noDialogs[] = "HALVORAN_NO_DIALOGS";     // game-closed tail to the log
inline constexpr char forceUpdate[] = "HALVORAN_FORCE_UPDATE"; // update pill (or "dialog")
inline constexpr char testOfflineMint[] = "HALVORAN_TEST_OFFLINE_MINT"; // wallet token, no join

// The game process.
inline constexpr char dryRunLaunch[] = "HALVORAN_DRYRUN_LAUNCH";  // log the command line only
inline constexpr char testFakeGame[] = "HALVORAN_TEST_FAKE_GAME"; // script started in place of Java
inline constexpr char testExtraGameArgs[] = "HALVORAN_TEST_EXTRA_GAME_ARGS"; // words appended

// Self-tests and captures.
inline constexpr char optionsTab[] = "HALVORAN_OPTIONS_TAB"; // instance options' first tab
inline constexpr char smokeInstance[] = "HALVORAN_SMOKE_INSTANCE";      // launch check's instance
inline constexpr char smokeLaunchSecs[] = "HALVORAN_SMOKE_LAUNCH_SECS"; // its game's run time
inline constexpr char deleteTest[] = "HALVORAN_DELETE_TEST";            // deletion test scenario
inline constexpr char deleteTestOut[] = "HALVORAN_DELETE_TEST_OUT";     // its output folder
inline constexpr char captureDelayMs[] = "HALVORAN_CAPTURE_DELAY_MS";   // wait before the grab
inline constexpr char capturePlay[] = "HALVORAN_CAPTURE_PLAY";          // "running": Play state
inline constexpr char captureSubtitle[] = "HALVORAN_CAPTURE_SUBTITLE";  // Play button subtitle
inline constexpr char captureSkin[] = "HALVORAN_CAPTURE_SKIN";          // skin PNG to show
inline constexpr char captureSpin[] = "HALVORAN_CAPTURE_SPIN";          // skin view angle
inline constexpr char syncUuid[] = "HALVORAN_SYNC_UUID";            // sync test's player uuid
inline constexpr char syncVia[] = "HALVORAN_SYNC_VIA";              // its web sign-in provider
inline constexpr char syncEmail[] = "HALVORAN_SYNC_EMAIL";          // its web sign-in address
inline constexpr char syncGameDir[] = "HALVORAN_SYNC_GAMEDIR";      // game folder it hands off

// The screenshot tours.
inline constexpr char secondTourOnly[] = "HALVORAN_MOCK_314_ONLY";       // second tour alone
inline constexpr char mockMultiOnly[] = "HALVORAN_MOCK_MULTI_ONLY";     // multi-game test alone
inline constexpr char mockSyncOnly[] = "HALVORAN_MOCK_SYNC_ONLY";       // wallet sync test alone
inline constexpr char mockAccountOnly[] = "HALVORAN_MOCK_ACCOUNT_ONLY"; // account tour alone
inline constexpr char mockLog[] = "HALVORAN_MOCK_LOG";             // game log replayed in the console
inline constexpr char mockInstance[] = "HALVORAN_MOCK_INSTANCE";   // the tours' second instance
inline constexpr char mockPrefix[] = "HALVORAN_MOCK_PREFIX";       // second tour's file-name prefix
inline constexpr char mockNetMs[] = "HALVORAN_MOCK_NET_MS";        // wait for network pages, ms
inline constexpr char mockInstalledOnly[] = "HALVORAN_MOCK_INSTALLED_ONLY"; // one browse shot
inline constexpr char mockSearch[] = "HALVORAN_MOCK_SEARCH";       // its search text
inline constexpr char mockInstall[] = "HALVORAN_MOCK_INSTALL";     // search text of the install shot
inline constexpr char mockModpack[] = "HALVORAN_MOCK_MODPACK";     // search text of the modpack shot

} // namespace EnvironmentVariables
