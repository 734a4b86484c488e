import {
  callLurqListAgentPersonas,
  callLurqUpdateAgentPersona,
  createPersonaKeyKeeper,
  t as translate,
  type AgentPersonas,
  type IslandSummary,
} from '@lurq/core';
import { useEffect, useRef, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { MeRow } from '../../../ui/primitives/settings-kit';
import { showToast } from '../../../ui/toast/toast-store';
import { ChoiceSheet } from './choice-sheet';

/** The octopus's personality; a change of an existing one is one keyed write, retried under the same key. */
export function PersonaRow({ island, editable }: { island: IslandSummary; editable: boolean }) {
  const { t } = useI18n();
  const core = useCore();
  const [personas, setPersonas] = useState<AgentPersonas | null>(null);
  const [open, setOpen] = useState(false);
  const keeper = useRef(createPersonaKeyKeeper(() => crypto.randomUUID()));

  useEffect(() => {
    let current = true;
    callLurqListAgentPersonas(core.httpClient, island.spaceNo).then(
      (answer) => current && setPersonas(answer),
      () => current && showToast(translate('group.aiPersonaLoadFailed')),
    );
    return () => {
      current = false;
    };
  }, [core, island.spaceNo]);

  const choose = async (persona: string) => {
    if (!personas || !core.messaging.checks.requireIslandCapability(island.conversationId, 'agent_persona.write'))
      return;
    const key = keeper.current.keyFor(persona, Boolean(personas.current));
    try {
      await callLurqUpdateAgentPersona(
        core.httpClient,
        island.spaceNo,
        { conversationId: island.conversationId, persona },
        key,
      );
      keeper.current.succeeded(persona);
      setPersonas({ ...personas, current: persona });
      void core.messaging.conversations.getState().syncLatest();
    } catch (error) {
      showToast(
        core.messaging.islandErrors.handleIslandError(error, 'profile') ?? translate('group.aiPersonaSaveFailed'),
      );
    }
  };

  const current = personas?.options.find((option) => option.code === personas.current);
  return (
    <>
      <MeRow
        title={t('group.aiPersona')}
        value={current?.label ?? ''}
        onPress={editable && personas ? () => setOpen(true) : undefined}
      />
      <ChoiceSheet
        visible={open}
        title={t('group.aiPersona')}
        choices={(personas?.options ?? []).map((o) => ({ value: o.code, label: o.label, description: o.description }))}
        selected={personas?.current ?? null}
        onChoose={(value) => void choose(value)}
        onClose={() => setOpen(false)}
      />
    </>
  );
}
