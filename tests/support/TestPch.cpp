// Carries the tests' precompiled header; nothing else lives here.
