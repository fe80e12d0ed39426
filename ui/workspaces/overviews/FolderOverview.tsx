import { Button } from '@mantine/core';
import { methodClassName } from '../../requests';
import { nameText, type EntityId, type Folder } from '../service/records';
import { FolderIcon, PlusIcon } from '../tree/treeIcons';
import { folderLine, methodLabel } from './overviewModel';
import './overviews.css';

export interface FolderOverviewProps {
  folder: Folder;
  onAddRequest(): void;
  onAddSubFolder(): void;
  onOpenRequest(requestId: EntityId): void;
}

/** One folder's own requests. */
export function FolderOverview({ folder, onAddRequest, onAddSubFolder, onOpenRequest }: FolderOverviewProps) {
  return (
    <div className="vq-overview">
      <header className="vq-overview-header">
        <span className="vq-overview-tile" data-accent="true">
          <FolderIcon size={20} />
        </span>
        <div className="vq-overview-heading">
          <span className="vq-overview-kicker">Folder</span>
          <h2>{nameText(folder.name)}</h2>
          <p>{folderLine(folder)}</p>
        </div>
      </header>
      <div className="vq-overview-actions vq-overview-actions--row">
        <Button size="xs" leftSection={<PlusIcon size={14} />} onClick={onAddRequest}>
          Add request
        </Button>
        <Button size="xs" variant="default" onClick={onAddSubFolder}>
          Add sub-folder
        </Button>
      </div>
      {folder.requests.length > 0 && (
        <div className="vq-overview-list vq-overview-section">
          {folder.requests.map((request) => {
            const method = methodLabel(request.method);
            return (
              <button type="button" key={request.id} className="vq-overview-item" onClick={() => onOpenRequest(request.id)}>
                <span className={`vq-overview-method ${methodClassName(method)}`}>{method}</span>
                <span className="vq-overview-item-text">
                  <span className="vq-overview-item-name">{nameText(request.name)}</span>
                  <span className="vq-overview-url">{typeof request.url === 'string' ? request.url : ''}</span>
                </span>
              </button>
            );
          })}
        </div>
      )}
    </div>
  );
}
