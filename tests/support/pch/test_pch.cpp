// The translation unit the test targets' shared precompiled header is built with.
