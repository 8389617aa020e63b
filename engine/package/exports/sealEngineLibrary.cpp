// libsealEngine.so: the engine's shared library.  Its code comes from the
// engine's static libraries (linked whole); sealEngine.map keeps the export
// list to the engine interface class and its exceptions.
