#pragma once

#include "MoreAppsKit/HttpExchange.h"

#include <QPromise>

#include <memory>

// Answers every request with a set reply and remembers the requests. With
// `hold` set, replies wait until release() is called.
struct FakeTransport {
    struct State {
        QList<MoreAppsKit::HttpRequest> requests;
        MoreAppsKit::TransportReply reply;
        bool hold = false;
        std::vector<std::shared_ptr<QPromise<MoreAppsKit::TransportReply>>> pending;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    MoreAppsKit::Transport transport() const
    {
        return [s = state](const MoreAppsKit::HttpRequest &request) {
            s->requests << request;
            auto promise = std::make_shared<QPromise<MoreAppsKit::TransportReply>>();
            promise->start();
            QFuture<MoreAppsKit::TransportReply> future = promise->future();
            if (s->hold) {
                s->pending.push_back(promise);
            } else {
                promise->addResult(s->reply);
                promise->finish();
            }
            return future;
        };
    }

    void answer(int status, const QByteArray &body, MoreAppsKit::HeaderList headers = {},
                const QUrl &url = {})
    {
        state->reply = {MoreAppsKit::HttpResponse{url, status, std::move(headers)}, body};
    }

    void fail() { state->reply = {}; }

    void release()
    {
        for (auto &p : state->pending) {
            p->addResult(state->reply);
            p->finish();
        }
        state->pending.clear();
    }

    int count() const { return int(state->requests.size()); }
    const MoreAppsKit::HttpRequest &last() const { return state->requests.last(); }
};
