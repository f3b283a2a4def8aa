#pragma once
// Message boxes as an interface: an error box captioned "Error" and a yes/no question captioned
// "Warning" in which yes is consent. The desktop marshals them to the UI thread; the terminal
// program writes to stderr; tests record them.
#include <string>

#include "base/Service.h"

namespace vc::base {

// The answer a question's box offers first (its default button: what Enter gives).
enum class TAnswer { Yes, No };

class IPrompts {
 public:
  virtual ~IPrompts() = default;
  virtual void ShowError(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& text, TAnswer preselected) = 0;  // true = yes
  bool AskYesNo(const std::string& text) { return AskYesNo(text, TAnswer::Yes); }
};

// Errors to stderr; questions answered from stdin when it is a terminal, otherwise "no".
class TTerminalPrompts final : public IPrompts {
 public:
  using IPrompts::AskYesNo;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text, TAnswer preselected) override;
};

// The process-wide prompts. Without an installed one, a terminal implementation answers.
TService<IPrompts>& PromptsService();
inline IPrompts& Prompts() { return PromptsService().Get(); }

}  // namespace vc::base
