// The words (model/dialog_texts.h) of each prompt and message the exports
// name, as Windows shows them; the Linux dialogs show the same. macOS has
// texts of its own (platform/macos).
#pragma once

#include "model/dialog_texts.h"
#include "overlay_export/export/platform_operations.h"

const SavePromptFields& SavePromptFieldsFor(SavePrompt prompt);
AlertText AlertTextFor(AlertMessage message);
