/*
 * Maps the message and prompt enums to their words in model/dialog_texts.h.
 */
#include "overlay_export/export/export_texts.h"

// Any prompt other than the SVG one gets the JSON fields.
const SavePromptFields& SavePromptFieldsFor(SavePrompt prompt) {
  return prompt == SavePrompt::kExportSvg ? kExportSvgPrompt : kExportJsonPrompt;
}

AlertText AlertTextFor(AlertMessage message) {
  switch (message) {
    case AlertMessage::kNoDataExportJson:
      return kNoDataExportJsonAlert;
    case AlertMessage::kNoDataExportSvg:
      return kNoDataExportSvgAlert;
    case AlertMessage::kNoDataShapeLayer:
      return kNoDataShapeLayerAlert;
    case AlertMessage::kExportedJson:
      return kExportedJsonAlert;
    case AlertMessage::kExportedSvg:
      return kExportedSvgAlert;
    case AlertMessage::kExportJsonFailed:
      return kExportJsonFailedAlert;
    case AlertMessage::kExportSvgFailed:
      return kExportSvgFailedAlert;
  }
  // Reached only for a value that matches no case.
  return {"", "Spindrel"};
}
