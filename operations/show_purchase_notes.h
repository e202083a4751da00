#pragma once

// Code 30: the window of the documents issued to the company.

#include <functional>

namespace velnor {

class NfeEngine;
class RunContext;
struct NoteChoices;
struct SettingsScreenFields;

// Shows the received-documents window (TFrmConsultaNotaCompra over these parts
// and `configura`), shows its errors and asks the application to terminate.
void ShowPurchaseNotesForm(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                           const NoteChoices& choices, const std::function<void()>& configura);

}  // namespace velnor
