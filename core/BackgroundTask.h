#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <memory>

// Runs work on a thread of its own, then done with its result on context's thread; done is not
// called when context is destroyed first. The work must own copies of everything it reads. Used
// for file work too long for the GUI thread (copies and removals of whole instance folders).
template <typename Result>
void runInBackground(QObject *context, std::function<Result()> work,
                     std::function<void(const Result &)> done)
{
    // Written by the worker only; read only after its thread has finished.
    const auto result = std::make_shared<Result>();
    QThread *worker = QThread::create([result, work = std::move(work)] { *result = work(); });
    QObject::connect(worker, &QThread::finished, context,
                     [result, done = std::move(done)] { done(*result); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// runInBackground for short work that keeps a core busy (decoding a picture): it runs on the
// global thread pool instead of a thread of its own. Called on context's thread.
template <typename Result>
void runOnPool(QObject *context, std::function<Result()> work,
               std::function<void(const Result &)> done)
{
    // The ticket lives on this thread until the result reaches it, so the worker always has
    // somewhere to post to; the context is only looked at here.
    auto *ticket = new QObject;
    QThreadPool::globalInstance()->start(
        [ticket, guard = QPointer<QObject>(context), work = std::move(work),
         done = std::move(done)]() mutable {
            QMetaObject::invokeMethod(
                ticket,
                [ticket, guard, done = std::move(done), result = work()] {
                    ticket->deleteLater();
                    if (guard)
                        done(result);
                },
                Qt::QueuedConnection);
        });
}
