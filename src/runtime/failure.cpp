/*
 * Composes a failure's whole text at construction, so that what() only hands it out, and throws
 * it.
 */
#include "runtime/failure.hpp"

namespace tarvix {

namespace {

const char* kind_text(FAILURE::KIND kind) {
  switch (kind) {
    case FAILURE::KIND::precondition: return "precondition violated";
    case FAILURE::KIND::postcondition: return "postcondition violated";
    case FAILURE::KIND::resource: return "resource exhausted";
  }
  return "failure";
}

}  // namespace

// Only the pointers are kept, so the three strings must outlive the failure.
FAILURE::FAILURE(KIND kind, const char* tag, const char* class_name, const char* routine)
    : kind_(kind), tag_(tag), class_name_(class_name), routine_(routine) {
  // A failed valid_index check reads "ARGUMENTS.argument: precondition violated (valid_index)".
  text_ = std::string(class_name) + "." + routine + ": " + kind_text(kind);
  if (*tag != '\0') text_ += std::string(" (") + tag + ")";
}

void fail(FAILURE::KIND kind, const char* tag, const char* class_name, const char* routine) {
  throw FAILURE(kind, tag, class_name, routine);
}

}  // namespace tarvix
