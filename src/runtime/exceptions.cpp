/*
 * Throws exceptions that carry a name, and identifies the one being handled by rethrowing it and
 * catching it by type.
 */
#include "runtime/exceptions.hpp"

#include <exception>

namespace tarvix {

void EXCEPTIONS::raise(std::string_view name) { throw DEVELOPER_EXCEPTION{std::string(name)}; }

void EXCEPTIONS::raise(std::string_view name_start, std::string_view name_end) {
  throw DEVELOPER_EXCEPTION{std::string(name_start).append(name_end)};
}

bool EXCEPTIONS::is_developer_exception() {
  // With no exception being handled, the bare throw below would call std::terminate.
  if (!std::current_exception()) return false;
  try {
    throw;
  } catch (const DEVELOPER_EXCEPTION&) {
    return true;
  } catch (...) {
    return false;
  }
}

std::string EXCEPTIONS::developer_exception_name() {
  if (!std::current_exception()) return {};
  try {
    throw;
  } catch (const DEVELOPER_EXCEPTION& exception) {
    return exception.name;
  } catch (...) {
    // Any other exception gives an empty name, just as none does.
    return {};
  }
}

}  // namespace tarvix
