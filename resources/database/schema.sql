-- The tables of Plimzo.mdb. The game addresses every column by name and relies
-- on no key, index, default or constraint. Declared types give the types the
-- game reads: SMALLINT 16-bit, INTEGER 32-bit, DATETIME a local date and time
-- stored as text "yyyy-MM-dd HH:mm:ss".

-- One row per player.
CREATE TABLE user (
    userid INTEGER,
    name TEXT,
    player1 TEXT,
    player2 TEXT,
    player3 TEXT,
    skilllevel TEXT,
    numgames SMALLINT,
    winnings INTEGER
);

-- Exactly one row: the id the next new player receives.
CREATE TABLE system (
    nextuserid INTEGER
);

-- The ten best winning scores; a blank row has score 0.
CREATE TABLE topten (
    name TEXT,
    score SMALLINT,
    skilllevel TEXT,
    date DATETIME
);

-- The final standings of the last game, one row per seat.
CREATE TABLE player (
    name TEXT,
    funds SMALLINT
);

-- Music failures; only ever added to.
CREATE TABLE errorlog (
    action TEXT,
    message TEXT,
    errordate DATETIME
);
