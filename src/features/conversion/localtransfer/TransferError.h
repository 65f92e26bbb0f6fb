#pragma once

#include <exception>

// A malformed request or a refused upload; answered 400.
class TransferError final : public std::exception
{
public:
    enum class Kind { invalidRequest };

    explicit TransferError(Kind kind = Kind::invalidRequest)
        : m_kind(kind)
    { }

    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "invalid request"; }

private:
    Kind m_kind;
};
