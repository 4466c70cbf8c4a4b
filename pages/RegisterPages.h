#pragma once

// Registers the pages with the main window: the options page (page 0), the film page as
// list (page 1) and as gallery (page 2), the print preview; and the dialogs the shell and
// the wizard reach through hooks.
void RegisterCataloguePages();
