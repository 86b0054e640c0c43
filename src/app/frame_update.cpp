// The per-frame update (filled in with the shell).
