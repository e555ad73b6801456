// Engine core (being built).
