// Shared services.
