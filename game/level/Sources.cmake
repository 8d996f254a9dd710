# filled once the play-scene classes build
