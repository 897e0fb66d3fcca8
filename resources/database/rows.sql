-- The rows Plimzo.mdb ships with.

-- New players are numbered from 1 (0 means "no player" and 9999 is the
-- "<New User>" entry of the player lists).
INSERT INTO system (nextuserid) VALUES (1);

-- A top ten to beat: ten made-up players on the Easy level, $480 down to $210.
-- Any win above $210 enters the list; $500 or more is celebrated.
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Greta', 480, 'Easy', '2024-11-28 21:14:05');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Oskar', 450, 'Easy', '2024-10-19 18:02:41');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Mabel', 420, 'Easy', '2024-09-07 15:47:12');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Tobias', 390, 'Easy', '2024-08-23 20:31:56');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Ingrid', 360, 'Easy', '2024-07-14 11:09:30');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Rufus', 330, 'Easy', '2024-06-02 19:55:18');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Winifred', 300, 'Easy', '2024-04-26 16:40:03');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Ansel', 270, 'Easy', '2024-03-11 22:18:47');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Petra', 240, 'Easy', '2024-02-05 13:26:09');
INSERT INTO topten (name, score, skilllevel, date) VALUES ('Cornelius', 210, 'Easy', '2024-01-17 17:03:52');
