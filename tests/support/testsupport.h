#pragma once

// Shared test doubles and helpers live in this folder.
