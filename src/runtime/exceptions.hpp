#pragma once

#include <string>
#include <string_view>

namespace tarvix {

// The exception facility: input errors are raised by name, and a handler can
// tell them from every other failure.
class EXCEPTIONS {
public:
  // What `raise` throws; deliberately no std::exception, so that no handler
  // for program failures takes it by accident.
  struct DEVELOPER_EXCEPTION {
    std::string name;
  };

  [[noreturn]] static void raise(std::string_view name);
  // The name in two parts, joined here rather than in the caller's frame.
  [[noreturn]] static void raise(std::string_view name_start, std::string_view name_end);

  // Only meaningful inside a handler: about the exception being handled.
  static bool is_developer_exception();
  static std::string developer_exception_name();
};

}  // namespace tarvix
