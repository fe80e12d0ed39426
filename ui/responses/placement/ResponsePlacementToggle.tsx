import { ActionIcon, Tooltip } from '@mantine/core';
import { useEffect, useState } from 'react';
import { PanelBottomIcon, PanelRightIcon } from '../../kit';
import {
  dispatchResponseLayoutChange,
  isSidePlacement,
  readResponsePlacement,
  responseLayoutChangeEvent,
  writeResponsePlacement,
  type ResponseLayoutChangeDetail,
  type ResponsePlacement,
} from './responsePlacement';

export interface ResponsePlacementToggleProps {
  /** When given, the toggle follows it. */
  placement?: ResponsePlacement;
  /** When given, a press only reports the new placement here. */
  onChange?(placement: ResponsePlacement): void;
  triggerClassName?: string;
}

/** The header's circular button that moves the response panel below or beside the editor. */
export function ResponsePlacementToggle({ placement: placementInput, onChange, triggerClassName }: ResponsePlacementToggleProps) {
  const [placement, setPlacement] = useState<ResponsePlacement>(() => placementInput ?? readResponsePlacement());

  useEffect(() => {
    if (placementInput !== undefined) setPlacement(placementInput);
  }, [placementInput]);

  useEffect(() => {
    const onLayoutChange = (event: Event) => {
      const next = (event as CustomEvent<Partial<ResponseLayoutChangeDetail> | null>).detail?.placement;
      if (next) setPlacement(next);
    };
    window.addEventListener(responseLayoutChangeEvent, onLayoutChange);
    return () => window.removeEventListener(responseLayoutChangeEvent, onLayoutChange);
  }, []);

  const side = isSidePlacement(placement);
  const target: ResponsePlacement = side ? 'bottom' : 'right';
  const label = side ? 'Response on the side — switch to below' : 'Response below — switch to side';

  const toggle = () => {
    if (onChange) {
      onChange(target);
      return;
    }
    writeResponsePlacement(target);
    dispatchResponseLayoutChange(target);
    setPlacement(target);
  };

  return (
    <Tooltip label={label} position="bottom" openDelay={500} closeDelay={0}>
      <ActionIcon radius="xl" variant="default" className={triggerClassName} aria-label={label} onClick={toggle}>
        {side ? <PanelRightIcon /> : <PanelBottomIcon />}
      </ActionIcon>
    </Tooltip>
  );
}
