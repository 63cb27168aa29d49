// The outcome of one web-service request: the decoded answer, or the human-readable
// reason it failed. A cancelled request carries no value and `cancelled` set.
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace vantle {

template <typename T>
struct ServiceResult {
    std::optional<T> value;
    QString error;
    bool cancelled = false;

    bool ok() const { return value.has_value(); }
    static ServiceResult success(T answer) { return {std::move(answer), {}, false}; }
    static ServiceResult failure(QString reason) { return {std::nullopt, std::move(reason), false}; }
    static ServiceResult cancellation() { return {std::nullopt, QStringLiteral("The request was cancelled."), true}; }
};

} // namespace vantle
