#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QByteArray;
class QNetworkAccessManager;
class QUrl;

// Provides the Java runtime a game version asks for: the game maker's runtime component for this
// platform, below the data folder's runtime folder. A component counts as present only when its
// last download batch completed (a record beside its folder says so) and its Java launcher is
// there; otherwise ensure() reads the runtime index and the component's file manifest and fetches
// every file that is missing or damaged.
//
// Owned by the main window; GUI thread. The network manager is not owned. The callback of
// ensure() is called exactly once: (true, Java launcher path, "") or (false, "", error text);
// before ensure() returns when the runtime is present, otherwise later from the event loop.
class JavaRuntime : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool ok, const QString &javaPath, const QString &error)>;

    explicit JavaRuntime(QNetworkAccessManager *manager, QObject *parent = nullptr);

    // component: a single folder name; empty means "java-runtime-delta".
    void ensure(const QString &component, Callback callback);

    // The runtime index's name for this platform ("windows-x64", "linux", ...).
    static QString platformKey();

    // The Java launcher inside a component folder (bin/javaw.exe on Windows).
    static QString javaExecutable(const QString &componentFolder);

    // Receives each retry notice of the file downloads; set by the owner, empty by default.
    std::function<void(const QString &line)> noticeSink;

private:
    struct Request;

    void onIndex(const Request &request, const QByteArray &body);
    void onFileManifest(const Request &request, const QUrl &manifestUrl, const QByteArray &body);
    void onBatchFinished(const Request &request, const QUrl &manifestUrl,
                         const QByteArray &manifestSha1);

    QNetworkAccessManager *m_manager;
};

// Address of the game maker's Java runtime index.
QString javaRuntimeIndexUrl();
