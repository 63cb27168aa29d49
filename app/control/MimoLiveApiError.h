// Why a request to mimoLive failed.
#pragma once

#include <QString>

#include <utility>

namespace vantle::MimoLive {

struct ApiError {
    enum class Kind {
        parsingError,   // 2xx, but the body is not what was asked for
        serverError,    // any other status but 401
        unauthorized,   // 401
        noResults,      // the answer was not HTTP
        unknown,        // no answer at all, or no request could be made
    };
    Kind kind = Kind::unknown;
    QString description;   // parsingError: the decoding error
    int status = 0;        // serverError: the HTTP status

    static ApiError of(Kind kind) { return {kind, {}, 0}; }
    static ApiError parsing(QString description) { return {Kind::parsingError, std::move(description), 0}; }
    static ApiError server(int status) { return {Kind::serverError, {}, status}; }

    QString text() const
    {
        switch (kind) {
        case Kind::parsingError: return QStringLiteral("parsingError(\"%1\")").arg(description);
        case Kind::serverError: return QStringLiteral("serverError(%1)").arg(status);
        case Kind::unauthorized: return QStringLiteral("unauthorized");
        case Kind::noResults: return QStringLiteral("noResults");
        case Kind::unknown: return QStringLiteral("unknown");
        }
        return {};
    }
};

} // namespace vantle::MimoLive
