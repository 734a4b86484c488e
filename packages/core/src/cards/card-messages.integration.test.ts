import { imMessagePageSchema } from '@lurq/schemas';
import { beforeEach, describe, expect, it } from 'vitest';
import { ApiResponseError } from '../errors/api-response-error.ts';
import { parseStrict } from '../errors/validation-error.ts';
import { createMemoryStorage } from '../storage/key-value-storage.ts';
import { control, signInByEmail, STAND_IN_API } from '../testing/stand-in.ts';
import { resolveCardMessagePayload } from './card-messages.ts';
import { callAdoptReminderRecommendation } from './reminder-recommend.ts';

const BOOK_CLUB = 'conv-group-1002';

const post = async (fixture: string) =>
  (await control('POST', '/im/cards/post', { conversationId: BOOK_CLUB, fixture })) as { messageId: string };

describe.skipIf(!STAND_IN_API)('card messages against the backend stand-in', () => {
  beforeEach(async () => {
    await control('POST', '/reset');
  });

  it('reads every card message the agent posts as the card this desktop draws, or as its text', async () => {
    const { services } = await signInByEmail(createMemoryStorage(), 'mira@lurq.test');
    const expected: Record<string, string | null> = {
      group_invite: 'groupInvite',
      game_session: 'gameSession',
      outreach_feature: 'outreachFeatureEntry',
      outreach_choice: 'outreachChoiceList',
      reminder_recommend: 'reminderRecommend',
      // later waves draw these; until then they show their text
      choice_list: null,
      qian: null,
      tarot: null,
    };
    const ids: Record<string, string> = {};
    for (const fixture of Object.keys(expected)) ids[fixture] = (await post(fixture)).messageId;
    const raw = await services.httpClient.get(`/api/im/conversations/${BOOK_CLUB}/messages`, { query: { limit: 20 } });
    const messages = parseStrict(imMessagePageSchema, raw).items;
    const variants = Object.fromEntries(
      Object.entries(ids).map(([fixture, id]) => {
        const message = messages.find((m) => m.messageId === id);
        return [fixture, resolveCardMessagePayload(message?.displayPayload)?.variant ?? null];
      }),
    );
    expect(variants).toEqual(expected);
  });

  it('takes up a suggestion once per member; an unknown one is refused', async () => {
    const mira = await signInByEmail(createMemoryStorage(), 'mira@lurq.test');
    const theo = await signInByEmail(createMemoryStorage(), 'theo@lurq.test');
    await post('reminder_recommend');
    const adopt = (who: typeof mira, item: string) =>
      callAdoptReminderRecommendation(who.services.httpClient, BOOK_CLUB, item);
    expect(await adopt(mira, 's1')).toMatchObject({ adopted: true, firstAck: true });
    expect(await adopt(mira, 's1')).toMatchObject({ adopted: true, firstAck: false });
    expect(await adopt(theo, 's1')).toMatchObject({ adopted: true, firstAck: true });
    await expect(adopt(mira, 'nope')).rejects.toMatchObject({ httpStatus: 404 });
    await expect(adopt(mira, 'bad id!')).rejects.toBeInstanceOf(ApiResponseError);
  });
});
