// Text-to-integer conversion of the input fields, and the wording of the
// failures that end an action.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qsez {

// The six date and time fields of a moment.
enum class MomentField { Day, Month, Year, Hour, Minute, Second };

// Raised when a field's text is not an integer. Message() is what the user
// sees; what() is the same text, but as a C string it ends at the first zero
// character the field may hold. Field() names the moment's field the text
// came from, when it came from one.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text, std::optional<MomentField> field = std::nullopt);
    const std::string& Message() const { return message_; }
    std::optional<MomentField> Field() const { return field_; }

private:
    std::string message_;
    std::optional<MomentField> field_;
};

// The message of a failure that ends an action, whole.
std::string FailureMessage(const std::exception& failure);

// Leading spaces, an optional sign, then decimal digits within the signed
// 32-bit range or a hexadecimal number ($, x, X, 0x, 0X) of at most 32 bits
// read as two's complement. Anything else throws ConversionError, naming
// field when given.
std::int32_t StrToInt(std::string_view text, std::optional<MomentField> field = std::nullopt);

// The message as the default error box shows it: a full stop is added unless
// the text already ends in a character that sorts at or below '.'.
std::string WithFullStop(std::string message);

}  // namespace qsez
