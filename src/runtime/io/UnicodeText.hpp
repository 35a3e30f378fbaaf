#pragma once
// Unicode text of XML files that must be Unicode (the game's data and layout
// files): UTF-8, with or without its byte-order mark, or UTF-16 with its
// mark, converted to UTF-8.

#include <optional>
#include <string>

namespace rt::io {

/// The text of an XML file as UTF-8 without a byte-order mark, or none when
/// it is no Unicode text: an XML declaration that names another encoding
/// ("UTF-16" only for UTF-16 text), bytes that are not well-formed UTF-8 (a
/// file saved as ISO-8859-9 or Windows-1254), a NUL character (which would cut
/// a value short; UTF-16 without its mark has them), broken UTF-16. `why`
/// then says what and at which line, as "byte 0xFD at line 3 is not UTF-8
/// text".
std::optional<std::string> unicodeXmlText(std::string bytes, std::string* why = nullptr);

}  // namespace rt::io
