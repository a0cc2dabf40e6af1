// Whether the process's standard error is an interactive terminal, so that
// progress can be drawn there. One realisation per platform
// (platform/linux/host, platform/windows/host).
#pragma once

bool StandardErrorIsTerminal();
