import { describe, expect, it } from 'vitest';
import { springStep } from './spring';

describe('the panel spring', () => {
  it('reaches its target without overshooting and comes to rest', () => {
    let state = { position: 0, velocity: 0, rest: false };
    let highest = 0;
    let frames = 0;
    while (!state.rest && frames < 1000) {
      state = springStep(state.position, state.velocity, 248, 1 / 60);
      highest = Math.max(highest, state.position);
      frames += 1;
    }
    expect(state).toEqual({ position: 248, velocity: 0, rest: true });
    expect(highest).toBeLessThanOrEqual(248);
  });
});
