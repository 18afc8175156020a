// Stand-in bodies for functions and state that the modules named by these
// headers declare, until those modules are built. Each goes from here
// when its module lands.
